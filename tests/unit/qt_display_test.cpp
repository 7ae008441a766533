// The choice of Qt's platform, made before Qt starts, against real Unix
// sockets standing in for no compositor, a live one and one that has ended.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ui/qt/display.h"

namespace {

using ui::qt::ChooseDisplay;

// Environment variables set for one case; the old values come back after it.
class Environment {
 public:
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  Environment() = default;
  // A variable that was unset before is saved as nullopt, and Put then unsets it again instead of
  // leaving it empty.
  ~Environment() {
    for (const auto& [name, value] : saved_) Put(name, value);
  }
  void Set(const std::string& name, std::optional<std::string> value) {
    // Only the first Set of a name saves the old value; a second one would otherwise save the
    // test's own value and restore that.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    Put(name, value);
  }

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// A Unix socket listening at `path`; closing it leaves the file behind, as a
// compositor that has ended does.
class Listener {
 public:
  // Listening is enough for a client's connect to succeed, since the system queues the connection;
  // nothing here has to accept it.
  explicit Listener(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short, so the path stays terminated. A
    // longer path would be cut, which is why the test keeps its folder name short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  ~Listener() { Close(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  // Resetting the descriptor makes a second call harmless: the destructor would otherwise close a
  // number the system may have given to another file by then.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(QtChooseDisplay, WithoutAnXDisplayWaylandIsChosenOnlyWhenItsCompositorAnswers) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
  char folderTemplate[] = "/tmp/kvr507-display-XXXXXX";
  const std::filesystem::path runtimeDir = ::mkdtemp(folderTemplate);
  Listener live((runtimeDir / "live").string());
  Listener ended((runtimeDir / "ended").string());
  ended.Close();

  // The order in an error follows the order of the attempts: with no platform set, DISPLAY comes
  // first, while the list "wayland;xcb" puts Wayland first. A bare socket name needs the runtime
  // folder, whereas an absolute path works without it. An empty platform is still a success, used
  // where the user's own setting stands.
  const struct {
    const char* name;
    const char* qpaPlatform;     // nullptr: unset
    std::string waylandDisplay;  // empty: unset
    bool withRuntimeDir;
    const char* platform;  // nullptr: refused
    const char* error;
  } cases[] = {
      {"live compositor", nullptr, "live", true, "wayland", ""},
      {"live compositor by path", nullptr, (runtimeDir / "live").string(), false, "wayland", ""},
      {"compositor ended", nullptr, "ended", true, nullptr,
       "DISPLAY is not set; cannot connect to the Wayland display \"ended\""},
      {"no such socket", nullptr, "gone", true, nullptr,
       "DISPLAY is not set; cannot connect to the Wayland display \"gone\""},
      {"name without runtime folder", nullptr, "live", false, nullptr,
       "DISPLAY is not set; cannot connect to the Wayland display \"live\""},
      {"nothing announced", nullptr, "", true, nullptr,
       "DISPLAY is not set; cannot connect to the Wayland display \"wayland-0\""},
      {"user's list, none answers", "wayland;xcb", "gone", true, nullptr,
       "cannot connect to the Wayland display \"gone\"; DISPLAY is not set"},
      {"user's list, second answers", "xcb;wayland", "live", true, "", ""},
      {"user's platform needs no display", "offscreen", "gone", true, "", ""},
  };
  for (const auto& c : cases) {
    // Made anew in each round, so one case's variables are put back before the next case sets its
    // own.
    Environment environment;
    environment.Set("DISPLAY", std::nullopt);
    environment.Set("QT_QPA_PLATFORM",
                    c.qpaPlatform ? std::optional<std::string>(c.qpaPlatform) : std::nullopt);
    environment.Set("WAYLAND_DISPLAY", c.waylandDisplay.empty()
                                           ? std::nullopt
                                           : std::optional<std::string>(c.waylandDisplay));
    environment.Set("XDG_RUNTIME_DIR", c.withRuntimeDir
                                           ? std::optional<std::string>(runtimeDir.string())
                                           : std::nullopt);
    // A value that no case expects, so a successful choice has to write the platform, even when it
    // writes an empty one.
    std::string platform = "unchanged";
    std::string error;
    const bool chosen = ChooseDisplay(platform, error);
    EXPECT_EQ(chosen, c.platform != nullptr) << c.name;
    if (chosen) {
      EXPECT_EQ(platform, c.platform) << c.name;
    }
    EXPECT_EQ(error, c.error) << c.name;
  }
  // The live listener is still open here; a Unix socket's file can be removed before its
  // descriptor is closed.
  std::filesystem::remove_all(runtimeDir);
}

}  // namespace
