/*
 * Loads a glade by day or by night, sets its Walker moving and shoots it 1.3 seconds later; a
 * scene that fails to load ends without a picture.
 */
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "picture.h"

namespace {

void ShootGlade(std::string_view scene_name) {
    test::Devices devices;
    devices.Add();
    engine::Scene& scene = engine::Scene::Current();
    ASSERT_TRUE(scene.LoadNow(scene_name));
    scene.FindObject("Walker")->Require<engine::Animator>().SetBool("Move", true);
    test::PoseForPictures();
    devices.Run(1.3);
    test::Shoot(devices);
}

PICTURE(glade_noon) {
    ShootGlade("Glade");
}

PICTURE(glade_night) {
    ShootGlade("GladeNight");
}

}  // namespace
