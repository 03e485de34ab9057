/*
 * Helpers for the look of the windows: text colour, twips to pixels, fonts and the common body
 * layout. GridFont builds on JapaneseFont, which takes its families from the platform's list.
 */
#include "qt_text.h"

#include <QFont>
#include <QFrame>
#include <QPalette>
#include <QVBoxLayout>

#include "platform/font_families.h"

namespace tw::gui {

// Sets three roles because different kinds of widget draw their text with different ones. The
// Disabled group is left out, so a disabled widget keeps its greyed text.
void SetFore(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, c);
        p.setColor(group, QPalette::ButtonText, c);
        p.setColor(group, QPalette::Text, c);
    }
    w->setPalette(p);
}

QColor Fore(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::WindowText); }

// A twip is 1/1440 inch: at 96 DPI, 1440 twips give 96 pixels.
int TwipsToPxX(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }
int TwipsToPxY(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiY() / 1440.0); }

QFont JapaneseFont(int pointSize) {
    QFont f;
    f.setFamilies(JapaneseFontFamilies());
    f.setPointSize(pointSize);
    return f;
}

QFont GridFont(int pointSize) {
    QFont f = JapaneseFont(pointSize);
    QStringList families = f.families();
    families.prepend(QStringLiteral("Consolas"));
    // Prepended last, so this family is tried first, then Consolas, then the Japanese ones.
    families.prepend(QStringLiteral("DejaVu Sans Mono"));
    f.setFamilies(families);
    return f;
}

void SetContentBelowLine1(QMainWindow* window, QWidget* content) {
    auto* central = new QWidget(window);
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto* line1 = new QFrame(central);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    box->addWidget(line1);
    box->addWidget(content, 1);
    window->setCentralWidget(central);
}

}  // namespace tw::gui
