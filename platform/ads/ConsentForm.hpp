#pragma once
#include <functional>
#include <string>

namespace ads {

// The network's consent form, modal over the app; the answer is kept by the client.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // `langKey` is the app's interface language ("eng", "hin"), empty while none is chosen:
    // the form then speaks every language it has, since the parent's is not known yet.
    virtual void show(const std::string& langKey, std::function<void()> onDismissed) = 0;
};

} // namespace ads
