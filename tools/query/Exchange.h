#pragma once

#include <string_view>

#include "QueryReply.h"
#include "data/files/AppPaths.h"

// plevo-exchange, the companion that carries out the commands which read or
// write calendar files of other programs (they need libical, which plevo-query
// does without so that it starts quickly). It lies beside plevo-query (a
// build tree, a portable folder) or, installed as a system's programs are, in
// <prefix>/libexec/plevo-calendar/ for plevo-query in <prefix>/bin/.
namespace plevo::query {

// Replaces this process by plevo-exchange with the same arguments, to carry
// out `command`; returns only when no companion could be started, which the
// reply then says.
void HandOnToExchange(std::string_view command, char** argv, Reply& reply);

// The data of the companion are those of plevo-query that started it: a
// companion in libexec/plevo-calendar/ reads as one in the bin/ beside it.
DataEnvironment ExchangeDataEnvironment();

} // namespace plevo::query
