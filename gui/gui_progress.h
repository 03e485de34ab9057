// Progress of a conversion on a progress bar (or on none); lets the windows
// repaint while the work runs on the one user-interface thread (user input waits).
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

#include "app/progress.h"

namespace tw::gui {

class GuiProgress final : public Progress {
public:
    explicit GuiProgress(QProgressBar* bar) : bar_(bar) { timer_.start(); }
    void setMaximum(std::int64_t max) override;
    void setValue(std::int64_t value) override;

private:
    void Pump(bool force);
    QProgressBar* bar_;
    QElapsedTimer timer_;
    double scale_ = 1.0;
};

}  // namespace tw::gui
