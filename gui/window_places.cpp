/*
 * Restores a window's place when it is shown and writes it to the settings file when it is hidden.
 * TrackPlace() attaches an event filter that does both; StoredPlace() reads and checks the text
 * the filter wrote. A stored place that is malformed or off every screen gives way to one computed
 * from the main window, and without a main window the position is left alone.
 */
#include "window_places.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/ini_file.h"

namespace tw::gui {

namespace {

constexpr std::string_view kSection = "Tarnwick_Windows";

// The first placement beside the main window: right of it when the window
// fits there on the main window's screen, else left of it, else over it.
QRect BesideMain(const QWidget* main, QSize size) {
    const QRect m = main->frameGeometry();
    const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(m.topLeft(), size);
    // QRect::right() is the last column inside the rectangle, hence the 1 to stand directly beside
    // it.
    QRect r(QPoint(m.right() + 1, m.top()), size);
    if (!area.contains(r)) r.moveTopRight(QPoint(m.left() - 1, m.top()));
    if (!area.contains(r)) r.moveTopLeft(m.topLeft() + QPoint(40, 40));
    // Never outside the screen: the top-left corner stays inside.
    r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
    // std::max keeps the upper limit from falling below the lower one, which std::clamp requires,
    // when the window is larger than the screen.
    r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
    return r;
}

bool OnSomeScreen(const QRect& r) {
    for (const QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(r.adjusted(0, 0, 0, -r.height() + 20))) return true;
    return false;
}

class PlaceKeeper final : public QObject {
public:
    PlaceKeeper(QWidget* window, QWidget* main, std::filesystem::path file)
        : QObject(window), window_(window), main_(main), file_(std::move(file)) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != window_) return false;
        if (e->type() == QEvent::Show && !window_->isMinimized()) {
            const std::optional<QRect> stored = StoredPlace(file_, window_->objectName());
            if (stored && OnSomeScreen(*stored)) {
                window_->move(stored->topLeft());
                window_->resize(stored->size());
            } else if (main_) {
                window_->move(BesideMain(main_, window_->frameGeometry().size()).topLeft());
            }
        } else if (e->type() == QEvent::Hide) {
            Store();
        }
        // False lets the window handle the event as usual.
        return false;
    }

private:
    void Store() const {
        // pos() and move() both count the frame, size() and resize() both leave it out, so a
        // stored place comes back without drifting.
        const QPoint p = window_->pos();
        const QSize s = window_->size();
        const QString v = QStringLiteral("%1,%2,%3,%4").arg(p.x()).arg(p.y()).arg(s.width()).arg(s.height());
        try {
            ProfileFile f = ProfileFile::Load(file_);
            f.Set(kSection, window_->objectName().toStdString(), v.toStdString());
            f.Save(file_);
        } catch (...) {
            // A place that cannot be stored only costs the next placement.
        }
    }
    QWidget* window_;
    QWidget* main_;
    std::filesystem::path file_;
};

}  // namespace

std::optional<QRect> StoredPlace(const std::filesystem::path& settingsFile, const QString& key) {
    const std::string v = ProfileFile::Load(settingsFile).Get(kSection, key.toStdString());
    const QStringList parts = QString::fromStdString(v).split(QLatin1Char(','));
    // An empty value splits into one part and so counts as no place.
    if (parts.size() != 4) return std::nullopt;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // The position may be negative, as on a screen left of the primary one, but the size must be
    // positive.
    if (n[2] <= 0 || n[3] <= 0) return std::nullopt;
    return QRect(n[0], n[1], n[2], n[3]);
}

void TrackPlace(QWidget* window, QWidget* main, std::filesystem::path settingsFile) {
    // The window owns the keeper as its child. Set the object name before the first show, and keep
    // `main` alive as long as the window can be shown.
    window->installEventFilter(new PlaceKeeper(window, main, std::move(settingsFile)));
}

}  // namespace tw::gui
