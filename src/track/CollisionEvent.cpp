#include "track/CollisionEvent.h"
