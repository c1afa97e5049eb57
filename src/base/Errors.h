// Typed errors raised by the core. The desktop program catches every one of them in a single
// place and shows its text in a message box; the batch tool prints it on standard error.
#pragma once

#include <stdexcept>
#include <string>

namespace kavrel {

// Base of every error the core raises on purpose.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not a number ("'1.2.3' is not a valid floating point value").
class EConvertError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read or written, or whose content is unusable.
class EFileError : public Error {
public:
    using Error::Error;
};

// A list or table index outside its bounds.
class EListError : public Error {
public:
    using Error::Error;
};

// Floating-point failures, raised explicitly so that no NaN or infinity reaches a table,
// a result file or the screen.
class EMathError : public Error {
public:
    using Error::Error;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

}  // namespace kavrel
