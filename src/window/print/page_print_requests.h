// What becomes of the page's own requests to print. While any load of the page is in flight the
// engine puts a page's print() off and shows no dialog; the page's print script tells the shell
// when print() has returned, and a print() that returned without the engine asking for a dialog
// gets the shell's dialog instead, at once. The engine may still ask later, once those loads are
// over, for the print the user has already been given a dialog for: that late request is answered
// without a second dialog. Pure, so that every order of events can be tried without an engine.
#pragma once

namespace kestrona::window::print {

enum class EngineRequestAnswer {
    engine_dialog,               // the engine shows its dialog, inside the page's print()
    bring_shell_dialog_forward,  // the shell's dialog is open: no second one
    already_given,               // the late request of a print the shell's dialog answered
};

enum class ReturnedAnswer {
    nothing,       // the engine asked for a dialog during that print()
    shell_dialog,  // the engine put the print off: the shell's dialog instead
};

class PagePrintRequests {
public:
    // The engine asks to print the page (its "print" signal).
    [[nodiscard]] EngineRequestAnswer engine_asks(bool shell_dialog_open);
    // The page's print() has returned.
    [[nodiscard]] ReturnedAnswer print_returned();
    // A new document: whatever the old one had put off is gone with it.
    void document_replaced();

private:
    bool engine_asked_ = false;       // during the print() that has not yet returned
    bool late_request_owed_ = false;  // a print put off and given the shell's dialog
};

}  // namespace kestrona::window::print
