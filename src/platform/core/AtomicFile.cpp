#include "platform/core/AtomicFile.h"

#include "platform/core/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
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

std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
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
    const std::filesystem::path temporary = temporaryPathFor(path);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        return failWrite(path, {}, "creating a temporary file", errno);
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
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

} // namespace kr
