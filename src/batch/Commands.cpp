// The table of kavrel-batch subcommands.
#include "batch/BatchCommand.h"

namespace kavrel::batch {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {};
    return table;
}

}  // namespace kavrel::batch
