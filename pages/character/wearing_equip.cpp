#include "pages/character/wearing_equip.h"

// filled in by the page's own work
