/*
 * Runs the pictures as tests, since PICTURE defines one, and names each file after the running
 * test. PictureFile therefore works only inside a picture.
 */
#include <cstdio>

#include "engine/os/command_line.h"
#include "picture.h"

namespace {

constexpr const char* kHelp = R"(Usage: thistlewake-screenshots [NAME...]

Redraws docs/images/NAME.png, or every picture. A name may contain *.
With THISTLEWAKE_PICTURES set, the pictures go to that folder instead.
)";

}  // namespace

std::string test::PictureFile() {
    const char* folder = std::getenv("THISTLEWAKE_PICTURES");
    return engine::Format("{}/{}.png", folder ? folder : SourcePath("docs/images"),
                          testing::UnitTest::GetInstance()->current_test_info()->name());
}

void test::Shoot(Devices& devices) {
    PoseForPictures();
    devices.Step();
    SaveScreenshot(PictureFile());
}

int main(int argc, char** argv) {
    const engine::CommandLine command_line({argv + 1, argv + argc});
    if (command_line.HasFlag("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::string filter;
    // Arguments "hud" and "menu*" give "Picture.hud:Picture.menu*:", with colons between the
    // patterns. No arguments leave the filter alone, so every picture is drawn. A run that matches
    // nothing is reported below as a failure.
    for (const std::string& name : command_line.Arguments()) filter += "Picture." + name + ":";

    testing::InitGoogleTest();
    if (!filter.empty()) GTEST_FLAG_SET(filter, filter);
    const int failed = RUN_ALL_TESTS();
    if (testing::UnitTest::GetInstance()->test_to_run_count() > 0) return failed;
    std::fputs("There is no picture of that name.\n", stderr);
    return 1;
}
