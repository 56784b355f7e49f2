#pragma once
#include <functional>

namespace ads {

// The network's consent form, modal over the app; the answer is kept by the client.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void show(std::function<void()> onDismissed) = 0;
};

} // namespace ads
