#pragma once

#include <QString>

namespace plevo::platform {

// Why a file operation failed, as the user reads it: the common reasons in
// Russian (kNotRegularFile among them), the rest as the C library words them.
QString ReasonText(int errnoValue);

} // namespace plevo::platform
