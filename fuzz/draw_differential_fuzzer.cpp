// Random drawing calls on a bitmap that may hold fills back and on one that
// never does: any pixel apart, or any object left behind, is a finding.
#include <platform/diagnostics.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw_pair.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DrawPair::make_shared_objects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const size_t drawing_objects = PnLiveDrawingObjects();
    std::string why;
    {
        fuzz::DrawPair pair(data);
        for (int calls = 0; calls < 64 && data.remaining_bytes() > 0 && why.empty();)
            calls += pair.draw_next(data, why) ? 1 : 64;
        if (why.empty())
            pair.agree(why);
    }
    if (!why.empty() || PnLiveDrawingObjects() != drawing_objects) {
        std::fprintf(stderr, "draw_differential: %s\n",
                     why.empty() ? "a drawing object was left behind" : why.c_str());
        std::abort();
    }
    return 0;
}
