#include "platform/core/AtomicFile.h"

#include "platform/core/Log.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {
namespace {

std::string errnoText(int error) {
    return std::strerror(error);
}

// Closes on every path out of the writer, including the early failures.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // close() can report a failed delayed write, so a save checks it instead of leaving it to the
    // destructor.
    bool closeChecked() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string temporaryPrefixFor(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

// Random, not the process id: a save killed half-way leaves its temporary file behind, and a later
// process that happens to get the same id must not trip over it.
std::string randomSuffix() {
    std::array<unsigned char, 8> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
        static std::mt19937_64 fallback{std::random_device{}()};
        const uint64_t value = fallback();
        std::memcpy(bytes.data(), &value, bytes.size());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xf];
    }
    return text;
}

void syncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable. Best effort: some file systems refuse fsync on folders.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool failWrite(const std::filesystem::path& path, const std::filesystem::path& temporary,
               std::string_view step, int error) {
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
    }
    Log::warning("cannot save " + path.string() + ": " + std::string(step) + " failed: " + errnoText(error));
    return false;
}

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary;
    int fd = -1;
    int error = EEXIST;
    // A name already taken can only be another save's leftover; a fresh draw avoids it.
    for (int attempt = 0; attempt < 8 && fd < 0 && error == EEXIST; ++attempt) {
        temporary = path.parent_path() / (temporaryPrefixFor(path) + randomSuffix());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        error = errno;
    }
    FileDescriptor file(fd);
    if (file.get() < 0) {
        return failWrite(path, {}, "creating a temporary file", error);
    }
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Keep the permissions the player's file already had.
        ::fchmod(file.get(), old.st_mode & 07777);
    }
    if (!writeAll(file.get(), bytes)) {
        return failWrite(path, temporary, "writing", errno);
    }
    if (::fsync(file.get()) != 0) {
        return failWrite(path, temporary, "flushing to disk", errno);
    }
    if (!file.closeChecked()) {
        return failWrite(path, temporary, "closing", errno);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return failWrite(path, temporary, "replacing the old file", errno);
    }
    syncFolder(path.parent_path());
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    // Looked at before opening: opening a FIFO waits for a writer, and opening a device can block
    // or act on it. The descriptor is checked again in case the name changed in between.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
        return std::nullopt;
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string_view reason) {
    const std::string base = path.filename().string() + ".corrupt-" + utcTimestamp();
    std::filesystem::path aside = path.parent_path() / base;
    std::error_code error;
    for (int attempt = 2; std::filesystem::exists(aside, error); ++attempt) {
        aside = path.parent_path() / (base + "-" + std::to_string(attempt));
    }
    std::filesystem::rename(path, aside, error);
    if (error) {
        Log::warning(path.string() + " cannot be read (" + std::string(reason) +
                     ") and cannot be moved aside either: " + error.message());
        return std::nullopt;
    }
    Log::warning(path.string() + " cannot be read (" + std::string(reason) + "); kept it as " +
                 aside.string());
    return aside;
}

size_t removeStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefixFor(path);
    std::error_code error;
    size_t removed = 0;
    std::filesystem::directory_iterator entries(path.parent_path().empty() ? "." : path.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && ::unlink(entries->path().c_str()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        Log::info("removed " + std::to_string(removed) + " temporary file(s) of an interrupted save of " +
                  path.string());
    }
    return removed;
}

} // namespace kr
