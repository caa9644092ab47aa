#include "track/TriggerEvent.h"
