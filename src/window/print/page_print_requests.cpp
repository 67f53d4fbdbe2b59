#include "src/window/print/page_print_requests.h"

namespace kestrona::window::print {

EngineRequestAnswer PagePrintRequests::engine_asks(bool shell_dialog_open) {
    if (shell_dialog_open) {
        // Whether it is the late request or a new print(), the open dialog answers it.
        late_request_owed_ = false;
        return EngineRequestAnswer::bring_shell_dialog_forward;
    }
    if (late_request_owed_) {
        // Taken for the late request. Were it a new print() instead, that print() returns without
        // the engine having asked, and the shell's dialog answers it then: one dialog either way.
        late_request_owed_ = false;
        return EngineRequestAnswer::already_given;
    }
    engine_asked_ = true;
    return EngineRequestAnswer::engine_dialog;
}

ReturnedAnswer PagePrintRequests::print_returned() {
    if (engine_asked_) {
        engine_asked_ = false;
        return ReturnedAnswer::nothing;
    }
    late_request_owed_ = true;
    return ReturnedAnswer::shell_dialog;
}

void PagePrintRequests::document_replaced() {
    engine_asked_ = false;
    late_request_owed_ = false;
}

}  // namespace kestrona::window::print
