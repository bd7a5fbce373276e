// The scene.
#pragma once
