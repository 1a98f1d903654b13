#include "app/CheckContentCommand.h"

namespace rs::app {

int runCheckContent(const Options&, std::ostream& out, std::ostream&) {
    out << "check-content: nothing to check yet\n";
    return kExitOk;
}

}  // namespace rs::app
