// The compiled-in settings of the shell. Every value is fixed when the program is built;
// "not set" settings are empty optionals.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::manifest {

struct IdentitySettings {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::optional<std::string> main_executable_name;
};

struct ApplicationSettings {
    std::vector<std::string> windows;  // windows created from the manifest: none
    std::optional<std::string> tray_icon;
    bool global_page_api = false;
    bool identifier_as_application_id = false;
};

enum class BridgePattern { brownfield, isolation };

struct SecuritySettings {
    std::optional<std::string> content_security_policy;
    std::optional<std::string> development_content_security_policy;
    bool freeze_prototype = false;
    bool disable_policy_modification = false;
    bool local_file_scheme_enabled = false;
    std::vector<std::string> local_file_scheme_paths;
    BridgePattern pattern = BridgePattern::brownfield;
    std::vector<std::string> capabilities;
    std::optional<std::map<std::string, std::string>> extra_headers;
};

struct BuildSettings {
    // A directory: only the bridge's own scheme counts as a local origin.
    std::string frontend_source;
    std::optional<std::string> development_address;
    std::optional<std::string> build_tool, before_development, before_build, before_bundling;
};

// Read by packaging, never by the running program.
struct PackagingSettings {
    std::vector<std::string> icon_files;
};

struct Configuration {
    IdentitySettings identity;
    ApplicationSettings application;
    SecuritySettings security;
    BuildSettings build;
    PackagingSettings packaging;
    // Plug-in name -> its settings. Only "deep-link" has an entry; the opener runs on defaults.
    std::map<std::string, nlohmann::json> plugins;
};

struct SemanticVersion {
    unsigned major = 0, minor = 0, patch = 0;
    std::string pre_release, build_metadata;
    [[nodiscard]] std::string text() const;
};

struct PackageFacts {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

}  // namespace kestrona::manifest
