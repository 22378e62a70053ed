#pragma once

#include <QString>

namespace plevo::platform {

// Why a file operation failed, as the user reads it: the common reasons in
// Russian, the rest as the C library words them.
QString ReasonText(int errnoValue);

} // namespace plevo::platform
