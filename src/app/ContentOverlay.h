#pragma once
#include <memory>
#include <string>

// A private content root that shows the assets folder with a few settings changed: every item
// of the original is linked, the changed ones are written. The folder goes with the object.
class ContentOverlay {
public:
    // The framework's configuration with every house advertisement kind loading at this fill rate
    // (0: every load fails, 1: every load succeeds). Null, with a log line, when it cannot be made.
    static std::unique_ptr<ContentOverlay> WithAdsFillRate(const std::string& assets, float fillRate);
    ~ContentOverlay();
    ContentOverlay(const ContentOverlay&) = delete;
    ContentOverlay& operator=(const ContentOverlay&) = delete;

    const std::string& Root() const { return root_; }

private:
    explicit ContentOverlay(std::string root) : root_(std::move(root)) {}

    std::string root_;
};
