/*
 * Serves an icon from picture files indexed by the side length in their names. The constructor
 * only lists the folder; pixmap picks a side through SideFor, decodes that file on first use,
 * keeps it and scales it to the request. Painting goes through pixmap too.
 */
#include "platform/IconFolderEngine.h"

#include <QDir>
#include <QPainter>

IconFolderEngine::IconFolderEngine(const QString& folder) {
    const QDir pictures(folder);
    // A name filter would be compiled into a regular expression, which costs the window
    // half a megabyte and time before it shows; the suffix is checked by hand instead.
    for (const QString& file : pictures.entryList(QDir::Files)) {
        if (!file.endsWith(QStringLiteral(".png")))
            continue;
        // Takes the digits between the last hyphen and the next dot: "kestrel-48.png" gives 48.
        // Anything that is no number gives 0 and is left out.
        const int side = file.section('-', -1).section('.', 0, 0).toInt();
        if (side > 0)
            m_files[side] = pictures.filePath(file);
    }
}

int IconFolderEngine::SideFor(const QSize& size) const {
    // With sides 16, 48 and 128, a request of 32x20 gets 48 and one of 200x200 gets 128. The map
    // must not be empty, which both callers check first.
    const auto covering = m_files.lower_bound(std::max(size.width(), size.height()));
    return covering != m_files.end() ? covering->first : m_files.rbegin()->first;
}

QPixmap IconFolderEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    if (m_files.empty())
        return QPixmap();
    const int side = SideFor(size);
    auto [decoded, inserted] = m_decoded.try_emplace(side);
    // A picture that fails to load stays in the map as a null pixmap, so it is not tried again.
    if (inserted)
        decoded->second.load(m_files[side]);
    if (decoded->second.size() == size || decoded->second.isNull())
        return decoded->second;
    return decoded->second.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void IconFolderEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

QSize IconFolderEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    if (m_files.empty())
        return QSize();
    // Neither larger than the picture nor than the request's shorter edge: 32x20 served by side 48
    // gives 20x20.
    const int side = std::min(SideFor(size), std::min(size.width(), size.height()));
    return QSize(side, side);
}

QList<QSize> IconFolderEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const auto& entry : m_files)
        sizes.append(QSize(entry.first, entry.first));
    return sizes;
}

QIconEngine* IconFolderEngine::clone() const {
    return new IconFolderEngine(*this);
}
