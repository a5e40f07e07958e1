// The toolkit list behind a CListBox. It follows its newest line while it is scrolled to the
// bottom; once the engineer scrolls up to read, it stays there until scrolled back down.
// Ctrl+C copies the selected lines whole, however wide, one a line.
#pragma once

#include <QListWidget>

class ListBoxWidget : public QListWidget {
public:
    explicit ListBoxWidget(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CopySelectedLines();

    bool m_following = true; // the last line was in view when lines came
};
