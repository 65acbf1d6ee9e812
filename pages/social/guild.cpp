#include "pages/social/guild.h"

// filled in by the page's own work
