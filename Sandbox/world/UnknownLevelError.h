#pragma once
// UnknownLevelError: the level asked for on the command line (--level) is
// not a playable level of the project; main exits 2 with its message, which
// lists the playable levels.
#include <stdexcept>

class UnknownLevelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
