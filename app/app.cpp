#include "app/app.h"

#include <cstdio>

namespace camber {
int RunApp(int, char**) {
    std::puts("Camber");
    return 0;
}
}  // namespace camber
