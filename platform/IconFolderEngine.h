// An icon whose pictures lie in a folder, one file per size ("kestrel-48.png"); a
// picture is decoded only when a size close to it is first drawn.
#pragma once

#include <QIconEngine>
#include <QPixmap>
#include <map>

class IconFolderEngine : public QIconEngine {
public:
    explicit IconFolderEngine(const QString& folder);

    bool IsEmpty() const { return m_files.empty(); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("IconFolderEngine"); }

private:
    // The file of the smallest size that still covers the request, else the largest.
    int SideFor(const QSize& size) const;

    std::map<int, QString> m_files; // by side in pixels
    std::map<int, QPixmap> m_decoded;
};
