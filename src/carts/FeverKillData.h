#pragma once

namespace kr {

// The growth variant's knock-out tuning: the player's kart grows with every knock-out and after
// `killCount` of them grows further for a fever, and its rams fling harder the more it has knocked out.
struct FeverKillData {
    int killCount = 3;                     // knock-outs that start the variant's fever
    float killScaleFactor = 0.1f;          // growth of the visuals' scale per knock-out
    float killFeverScaleFactor = 0.3f;     // extra growth for the length of the fever
    float killFeverKickForceFactor = 0.1f; // fling force per knock-out so far, during fever
    float killKickForceFactor = 0.05f;     // fling force per knock-out so far, outside fever
};

} // namespace kr
