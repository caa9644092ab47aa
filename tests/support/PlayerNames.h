#pragma once

#include <string>
#include <vector>

namespace kr::test {

// Names players type, for the text tests and the screenshot of them: every script the font chain
// covers, emoji with a skin tone and a joined family, characters that must not draw, a name far
// too long for any label, and bytes that are no UTF-8 at all.
struct PlayerName {
    const char* what;
    std::string text;
};

inline std::string twoHundredCharacters() {
    std::string name;
    while (name.size() < 200) {
        name += "Maximilian";
    }
    return name.substr(0, 200);
}

inline const std::vector<PlayerName>& playerNames() {
    static const std::vector<PlayerName> names = {
        {"latin", "Zoë Ångström"},
        {"arabic", "محمد الأحمد"},
        {"mixed", "Ali علي 12"},
        {"hebrew", "דוד כהן"},
        {"hindi", "अर्जुन शर्मा"},
        {"japanese", "山田さくら"},
        {"emoji", "Kim 👋🏽👨‍👩‍👧‍👦"},
        {"controls", std::string("Bob\x01\x1b[1m\x7f\tX\r\n", 14)},
        {"long", twoHundredCharacters()},
        {"invalid", "Bad\xff\xfe n\xc3"},
    };
    return names;
}

} // namespace kr::test
