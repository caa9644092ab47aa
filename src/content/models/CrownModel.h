#pragma once

namespace kr {

class SceneObject;

// A gold crown about 1 unit across and 0.8 tall standing on y = 0 at the node: a band with five
// points, each tipped with a jewel.
void buildCrownModel(SceneObject& root);

} // namespace kr
