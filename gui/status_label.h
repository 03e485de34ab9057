// A status label of a fixed number of lines: the text wraps at the label's
// width, and what does not fit is elided at the end of the last line (the
// whole text then shows as the tool tip). The window around it never moves
// when a longer text arrives. text() keeps the whole text.
#pragma once

#include <QLabel>
#include <QStringList>

namespace tw::gui {

class StatusLabel final : public QLabel {
    Q_OBJECT
public:
    StatusLabel(int lines, QWidget* parent);
    // The lines as drawn at the current width.
    QStringList ShownLines() const;
    bool elided() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QStringList Wrap(bool* cut) const;
    int lines_;
};

}  // namespace tw::gui
