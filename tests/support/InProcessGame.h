#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class AppDelegate;
struct Profile;

namespace testing {

// The real game launched in the test's own process as its binary launches it, on a data folder of the
// test's own: <temp>/kestrova-<name>-<pid>/data is XDG_DATA_HOME, so the game keeps its saves in
// data/Kestrova/ there. The driver's view must be open. The folder goes when this does.
class InProcessGame {
public:
    // Empties the folder and makes data/Kestrova/ in it; names the application as the binary does and
    // gives it a fresh FileUtils on the resource tree at resourceDir.
    InProcessGame(const std::string& name, const std::string& resourceDir);
    // Closes the game, then removes the folder.
    ~InProcessGame();
    InProcessGame(const InProcessGame&) = delete;
    InProcessGame& operator=(const InProcessGame&) = delete;

    const std::filesystem::path& root() const { return _root; }
    // Where the game keeps its saves: data/Kestrova/.
    std::filesystem::path dataFolder() const;

    // Saves a store of one windowed player of that name through the game's own code, as a run before
    // would have left it; `edit` changes the profile first. False when the save fails.
    bool savePlayer(const std::u16string& name, const std::function<void(Profile&)>& edit = {});
    // Forgets the director, the store, the settings and the texts, as a new process starts without
    // them, then makes the delegate and launches it. False when the launch fails.
    bool launch();
    // The director and the delegate go; the folder stays until this goes.
    void close();

private:
    std::filesystem::path _root;
    std::unique_ptr<AppDelegate> _app;
};

}  // namespace testing
