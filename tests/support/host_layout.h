// The resizable host's layout as it describes it (CResizableHost::DescribeLayout:
// "name=left,top,right,bottom" lines), read back into rectangles.
#pragma once

#include <platform/wintypes.h>

#include <cstdio>
#include <map>
#include <string>

namespace test {

// Sorts lines by how many numbers follow the equals sign, four into parts and one into values;
// has() and at() look only in parts.
struct HostLayout {
    std::map<std::string, RECT> parts;
    std::map<std::string, int> values; // the lines with one number
    bool has(const std::string& name) const { return parts.count(name) != 0; }
    // A missing name gives an all-zero rectangle, just like a part described as 0,0,0,0; has()
    // tells them apart.
    RECT at(const std::string& name) const { return has(name) ? parts.at(name) : RECT{}; }
};

inline HostLayout parse_host_layout(const std::string& text) {
    HostLayout layout;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Without this case a last line lacking its newline would wrap npos + 1 to 0 and parse the
        // text forever.
        start = end == std::string::npos ? text.size() : end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        int a = 0, b = 0, c = 0, d = 0;
        // Counts numbers up to the first mismatch, so "7,8" gives 2 and lands in neither map.
        const int read = std::sscanf(line.c_str() + equals + 1, "%d,%d,%d,%d", &a, &b, &c, &d);
        if (read == 4)
            layout.parts[name] = RECT{a, b, c, d};
        else if (read == 1)
            layout.values[name] = a;
    }
    return layout;
}

} // namespace test
