/*
 * Linux side of the application object: one registered instance, the language taken from the
 * locale environment, opening links through xdg-open, and the name the application goes by. The
 * instance and the name live in function-local statics, so they exist whenever they are first
 * asked for, whatever the order of static initialisation.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace cocos2d {
namespace {

Application*& instanceSlot() {
    static Application* instance = nullptr;
    return instance;
}

std::string& appNameSlot() {
    static std::string name;
    return name;
}

}  // namespace

Application::Application() {
    instanceSlot() = this;
}

Application::~Application() {
    // The slot is cleared only if it still points here, so destroying an older instance after a
    // newer one has registered leaves the newer one in place.
    if (instanceSlot() == this) {
        instanceSlot() = nullptr;
    }
}

Application* Application::getInstance() {
    return instanceSlot();
}

void Application::setAnimationInterval(float interval) {
    _animationInterval = interval;
    Director::getInstance()->setAnimationInterval(interval);
}

const char* Application::getCurrentLanguageCode() {
    // A pointer to this static buffer is returned, so each call overwrites what the previous call
    // returned.
    static char code[3] = "en";
    const char* value = nullptr;
    // The variables are checked in POSIX precedence order, and an empty value counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(variable);
        if (v && *v) {
            value = v;
            break;
        }
    }
    code[0] = 'e';
    code[1] = 'n';
    code[2] = '\0';
    // The C and POSIX locales name no language, so they mean English.
    if (!value || std::strcmp(value, "C") == 0 || std::strncmp(value, "C.", 2) == 0 ||
        std::strcmp(value, "POSIX") == 0) {
        return code;
    }
    // The first two letters are taken only when a separator or the end follows them. So
    // 'fr_FR.UTF-8' gives 'fr', while a three-letter code such as 'fil' stays 'en'.
    if (std::isalpha(static_cast<unsigned char>(value[0])) && std::isalpha(static_cast<unsigned char>(value[1])) &&
        (value[2] == '\0' || value[2] == '_' || value[2] == '.' || value[2] == '@' || value[2] == '-')) {
        code[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
        code[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(value[1])));
    }
    return code;
}

LanguageType Application::getCurrentLanguage() {
    const std::string code = getCurrentLanguageCode();
    static const struct {
        const char* code;
        LanguageType type;
    } kLanguages[] = {{"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},     {"it", LanguageType::ITALIAN},
                      {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},    {"nl", LanguageType::DUTCH},
                      {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},     {"ja", LanguageType::JAPANESE},
                      {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE}, {"ar", LanguageType::ARABIC},
                      {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},     {"tr", LanguageType::TURKISH},
                      {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},   {"bg", LanguageType::BULGARIAN}};
    for (const auto& entry : kLanguages) {
        // Only the bare two-letter code is compared, and any code not listed falls back to
        // English.
        if (code == entry.code) {
            return entry.type;
        }
    }
    return LanguageType::ENGLISH;
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) {
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        logAt(LogLevel::Warning, "Application: cannot open [%s]", url.c_str());
        return false;
    }
    if (pid == 0) {
        // The browser it starts inherits none of the game's open files. The URL is passed as one
        // argument, never through a shell.
        closefrom(STDERR_FILENO + 1);
        execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
        // _exit skips the atexit handlers and the stdio buffers copied from the parent when exec
        // fails. 127 is the usual code for a command that could not be run.
        _exit(127);
    }
    int status = 0;
    // This waits for xdg-open itself, so the result is its exit status. Any non-zero status,
    // including 127 when it could not start, gives false.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Application::setAppName(const std::string& name) {
    appNameSlot() = name;
}

std::string Application::getAppName() {
    if (!appNameSlot().empty()) {
        return appNameSlot();
    }
    std::error_code ec;
    // When no name was set, the executable's file name from /proc is used, then a fixed name.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.filename().empty()) {
        return exe.filename().string();
    }
    return "app";
}

}  // namespace cocos2d
