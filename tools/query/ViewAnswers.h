#pragma once

#include "QueryReply.h"

namespace plevo::query {

// day, year, search and upcoming: the views of the window's tabs over the
// data folder, for people or (--tsv) for scripts.
void AnswerFromViews(const Query& query, Reply& reply);

} // namespace plevo::query
