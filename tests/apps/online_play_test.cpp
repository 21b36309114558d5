/*
 * Takes three windowed players through one room, one as host, one joining from the list and one by
 * code, then stops each and expects exit code 0.
 */
#include <gtest/gtest.h>

#include "support/screen/online_party.h"

namespace {

TEST(OnlinePlay, ThreeRealGamesMeetInARoomAndPlay) {
    test::OnlineParty party;
    party.CreateRoom(false);
    party.JoinFromList();
    party.JoinByCode();
    party.WalkWhileWatched();

    for (test::WindowedPlayer* player : {&party.by_code, &party.from_list, &party.host}) {
        player->program->Terminate();
        ASSERT_TRUE(player->program->Wait(120)) << player->name;
        EXPECT_EQ(player->program->ExitCode(), 0) << player->Log();
    }
}

}  // namespace
