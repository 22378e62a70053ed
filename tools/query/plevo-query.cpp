// plevo-query: the day view, the year view, the keyword search and the days
// ahead of Plevo Calendar in a terminal, computed by the same data library as
// the program, from the data beside this executable. It never writes a file.
// The commands that read or write calendar files of other programs are
// carried out by its companion, plevo-exchange.

#include "Exchange.h"
#include "QueryReply.h"
#include "ViewAnswers.h"

int main(int argc, char** argv)
{
    using namespace plevo::query;
    return QueryMain(argc, argv, "plevo-query", [argv](const Query& query, Reply& reply) {
        if (IsExchangeCommand(query.command))
            HandOnToExchange(CommandName(query.command), argv, reply);
        else
            AnswerFromViews(query, reply);
    });
}
