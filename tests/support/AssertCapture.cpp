/*
 * Installs an assert handler that throws AssertionFailure with the condition text; the destructor
 * restores the previous one.
 */
#include "support/AssertCapture.h"

#include "Core/Assert.h"

namespace test {

AssertCapture::AssertCapture()
    : m_previous(grm::SetAssertHandler([](const char* condition, const char*, int) { throw AssertionFailure(condition); })) {}

AssertCapture::~AssertCapture() { grm::SetAssertHandler(m_previous); }

} // namespace test
