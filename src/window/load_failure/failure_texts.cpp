#include "src/window/load_failure/failure_texts.h"

#include "platform/i18n/i18n.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace kestrona::window::load_failure {
namespace {

using i18n::text_printf;

}  // namespace

CauseTexts cause_texts(FailureCause cause, std::string_view host_name) {
    const std::string host(host_name);
    const char* h = host.c_str();
    switch (cause) {
        case FailureCause::no_network:
            return {_("You're offline"),
                    // TRANSLATORS: %s is the host name of the Kestrona web application, such as
                    // app.kestrona.com.
                    text_printf(_("This computer isn't connected to a network, so Kestrona can't reach %s."), h),
                    _("Check your Wi-Fi or cable. Kestrona reconnects by itself as soon as the network is back.")};
        case FailureCause::host_not_found:
            // TRANSLATORS: %s is the host name of the Kestrona web application.
            return {text_printf(_("Kestrona can't find %s"), h),
                    // TRANSLATORS: %s is the host name of the Kestrona web application.
                    text_printf(_("The name %s couldn't be looked up on this network."), h),
                    _("Check that you're connected, and that your VPN is on if Kestrona needs one.")};
        case FailureCause::unreachable:
            // TRANSLATORS: %s is the host name of the Kestrona web application.
            return {text_printf(_("Kestrona can't reach %s"), h),
                    // TRANSLATORS: %s is the host name of the Kestrona web application.
                    text_printf(_("The connection to %s was refused or the server can't be reached. "
                                  "It may be down for a moment."),
                                h),
                    _("Check your VPN or firewall if this goes on. Kestrona keeps trying.")};
        case FailureCause::timed_out:
            // TRANSLATORS: %s is the host name of the Kestrona web application.
            return {text_printf(_("%s is taking too long to answer"), h),
                    _("The server accepted the connection but didn't send the page in time."),
                    _("It may be busy or your connection may be slow. Kestrona keeps trying.")};
        case FailureCause::connection_dropped:
            // TRANSLATORS: %s is the host name of the Kestrona web application.
            return {text_printf(_("The connection to %s was lost"), h),
                    _("The connection broke off before the page arrived."),
                    _("This is often a short interruption of the network. Kestrona keeps trying.")};
        case FailureCause::certificate:
            // TRANSLATORS: %s is the host name of the Kestrona web application. "Private" as in
            // a web browser's warning: others may be able to read or change what is sent.
            return {text_printf(_("Your connection to %s is not private"), h),
                    // TRANSLATORS: %s is the host name of the Kestrona web application.
                    text_printf(_("The certificate %s presented is not one this computer trusts, so Kestrona "
                                  "did not connect. Someone may be trying to intercept the connection."),
                                h),
                    _("This happens on networks that sign you in through a page of their own (hotels, guest "
                      "Wi-Fi) and behind some company proxies. Kestrona offers no way around it: connect from a "
                      "network you trust, or ask your IT team.")};
        case FailureCause::other:
            break;
    }
    return {_("Kestrona couldn't load"),
            // TRANSLATORS: %s is the host name of the Kestrona web application.
            text_printf(_("The page from %s couldn't be loaded."), h), _("Kestrona keeps trying.")};
}

std::string details_line(std::string_view details) {
    if (details.empty()) return {};
    // TRANSLATORS: %s is a technical description of why the page could not be loaded, such as
    // "Could not connect: Connection refused".
    return text_printf(_("Details: %s"), std::string(details).c_str());
}

std::vector<std::string> countdown_texts(std::chrono::milliseconds longest) {
    const auto seconds = static_cast<unsigned long>((std::max(longest.count(), std::int64_t{0}) + 999) / 1000);
    std::vector<std::string> texts;
    texts.reserve(seconds + 1);
    // TRANSLATORS: shown on the failure page while Kestrona loads the page again.
    texts.emplace_back(_("Trying again…"));
    for (unsigned long left = 1; left <= seconds; ++left) {
        // TRANSLATORS: the countdown on the failure page to Kestrona's next attempt to load the
        // page; %lu is the number of seconds left.
        texts.push_back(text_printf(i18n::plural("Trying again in %lu second", "Trying again in %lu seconds", left),
                                    left));
    }
    return texts;
}

std::string no_answer_within(std::chrono::milliseconds bound) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(bound);
    if (whole == bound) {
        const auto count = static_cast<unsigned long>(whole.count());
        // TRANSLATORS: the details of a server that accepted the connection and sent nothing back;
        // %lu is a number of seconds.
        return text_printf(i18n::plural("No answer within %lu second", "No answer within %lu seconds", count), count);
    }
    // TRANSLATORS: as "No answer within %lu seconds", for a time with a fraction, such as 1.5.
    return text_printf(_("No answer within %.1f seconds"), static_cast<double>(bound.count()) / 1000.0);
}

std::string certificate_problems(unsigned errors) {
    struct Problem {
        GTlsCertificateFlags flag;
        const char* text;
    };
    static constexpr Problem problems[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, N_("The certificate was issued by an unknown authority.")},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, N_("The certificate was issued for another name.")},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, N_("The certificate is not valid yet.")},
        {G_TLS_CERTIFICATE_EXPIRED, N_("The certificate has expired.")},
        {G_TLS_CERTIFICATE_REVOKED, N_("The certificate has been revoked.")},
        {G_TLS_CERTIFICATE_INSECURE, N_("The certificate uses an insecure algorithm.")},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, N_("The certificate is not valid.")},
    };
    std::string text;
    for (const auto& [flag, problem] : problems) {
        if ((errors & flag) == 0) continue;
        if (!text.empty()) text += ' ';
        text += _(problem);
    }
    return text.empty() ? std::string(_("The certificate was not accepted.")) : text;
}

}  // namespace kestrona::window::load_failure
