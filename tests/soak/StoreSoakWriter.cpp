// A save-heavy process for the kill and full-disk scripts beside it: it drives the real key-value
// store the way the game does, and says on standard output which saves the store acknowledged.
//
//   store_soak_writer DIR loop          raise "level" and save, for ever; "saved N" after each save
//   store_soak_writer DIR save N BYTES  one save of level N with BYTES of padding; exit 1 if it failed
//   store_soak_writer DIR check         open the store (as a game start does) and print "level N"
#include "platform/core/KeyValueStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Unbuffered, so a kill cannot drop an acknowledgement the store already gave.
void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)::write(STDOUT_FILENO, text.data(), text.size());
}

std::string padding(int level, size_t bytes) {
    std::string text(bytes, 'a');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + (static_cast<size_t>(level) + i) % 26);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_soak_writer DIR loop|check|save N BYTES\n");
        return 2;
    }
    const std::string mode = argv[2];
    kr::KeyValueStore store(std::string(argv[1]) + "/prefs.json");
    if (mode == "check") {
        say("level " + std::to_string(store.getInt("level", 0)));
        return 0;
    }
    if (mode == "save" && argc == 5) {
        const int level = std::atoi(argv[3]);
        store.setInt("level", level);
        store.setString("padding", padding(level, static_cast<size_t>(std::atol(argv[4]))));
        const bool saved = store.save();
        say(saved ? "saved " + std::to_string(level) : "failed " + std::to_string(level));
        return saved ? 0 : 1;
    }
    if (mode != "loop") {
        std::fprintf(stderr, "store_soak_writer: unknown mode %s\n", mode.c_str());
        return 2;
    }
    for (int level = store.getInt("level", 0) + 1;; ++level) {
        store.setInt("level", level);
        store.setFloat("coins", static_cast<float>(level) * 0.5f);
        store.setString("padding", padding(level, 16 * 1024));
        if (store.save()) {
            say("saved " + std::to_string(level));
        }
    }
}
