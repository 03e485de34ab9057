// Progress of a long piece of work. The desktop program maps it to its
// progress bar (and lets the window repaint), the command line to a terminal bar.
#pragma once

#include <cstdint>

namespace tw {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setMaximum(std::int64_t max) = 0;
    virtual void setValue(std::int64_t value) = 0;
};

// Progress nobody watches.
class NoProgress final : public Progress {
public:
    void setMaximum(std::int64_t) override {}
    void setValue(std::int64_t) override {}
};

}  // namespace tw
