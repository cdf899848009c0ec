#pragma once

#include <QString>

#include <exception>

namespace kestrova {

// An error as the stop's diagnostic lines append it: the case name with its
// values for the engine's own errors, the message for everything else.
QString stopErrorText(const std::exception_ptr& error);

}  // namespace kestrova
