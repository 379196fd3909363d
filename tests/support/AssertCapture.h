#pragma once
// Turns GRM_ASSERT failures into exceptions while alive, so a test can check
// that a programming error is caught and with which condition text.
#include <stdexcept>
#include <string>

namespace test {

struct AssertionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AssertCapture {
public:
    AssertCapture();
    ~AssertCapture();
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

private:
    using Handler = void (*)(const char*, const char*, int);
    Handler m_previous;
};

// Runs f and returns the text of the assertion it failed, or "" when none.
template <class F>
std::string FailedAssertion(F&& f) {
    AssertCapture capture;
    try {
        f();
    } catch (const AssertionFailure& failure) {
        return failure.what();
    }
    return "";
}

} // namespace test
