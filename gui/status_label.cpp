/*
 * Paints a label's text as a limited number of wrapped lines in a height that does not depend on
 * the text. Wrap() does the line breaking for the painting, for ShownLines() and for the tool
 * tip's check, so all three agree. Nothing is cached: a new width, font or text takes effect at
 * the next call.
 */
#include "status_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

namespace tw::gui {

StatusLabel::StatusLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
    // Ignored keeps the width hint out of the layout, so a long text cannot widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize StatusLabel::sizeHint() const {
    const QFontMetrics fm(font());
    const int frame = 2 * frameWidth() + 2 * margin();
    // The extra 2 leave a pixel above and below the lines, as paintEvent() starts one below the
    // top. Two lines spaced 15 apart, without frame or margin, give 32.
    return {fm.averageCharWidth() * 20 + frame, fm.lineSpacing() * lines_ + frame + 2};
}

QSize StatusLabel::minimumSizeHint() const { return sizeHint(); }

QStringList StatusLabel::Wrap(bool* cut) const {
    // contentsRect() already leaves out the frame but not the label's margin. The minimum of 1
    // keeps the width positive in a very narrow label.
    const int width = std::max(1, contentsRect().width() - 2 * margin());
    const QFontMetrics fm(font());
    QStringList all;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            all << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (paragraph.isEmpty()) all << QString();
    }
    *cut = all.size() > lines_;
    if (!*cut) return all;
    QStringList shown = all.mid(0, lines_);
    // The last visible line is joined with all the hidden ones, so the elision has text beyond the
    // width to cut. With two lines allowed and A, B, C, D wrapped, A stays and "B C D" is elided.
    // `lines_` must be at least 1, or back() has no element.
    QString rest = all.mid(lines_ - 1).join(QLatin1Char(' '));
    shown.back() = fm.elidedText(rest, Qt::ElideRight, width);
    return shown;
}

QStringList StatusLabel::ShownLines() const {
    bool cut = false;
    return Wrap(&cut);
}

bool StatusLabel::elided() const {
    bool cut = false;
    Wrap(&cut);
    return cut;
}

void StatusLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // QLabel's own painting is not called, so the frame has to be drawn here.
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics fm(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    int y = r.top() + 1;
    for (const QString& line : ShownLines()) {
        p.drawText(QRect(r.left(), y, r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

bool StatusLabel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The whole text when part of it is hidden.
        if (elided()) QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

}  // namespace tw::gui
