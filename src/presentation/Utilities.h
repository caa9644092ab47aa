#pragma once

#include <array>
#include <string>

namespace kr {

// Small shared wording of the game: the praise shown when the player lands on a pad.
class Utilities {
public:
    static const std::array<std::string, 4>& Wording() { return m_Wording; }
    // One of the words, uniformly, drawn from the game's generator.
    static std::string GetWordingText();

private:
    inline static const std::array<std::string, 4> m_Wording{"Amazing", "Perfect", "Nice", "Formidable"};
};

} // namespace kr
