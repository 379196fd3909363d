/*
 * Lists every generated model with the path it is written under and the glTF document built for
 * it, in a fixed order. The three characters pass false as a third member, which every other entry
 * leaves at its default. The three staffs come from one builder given a level from 0 to 2, and the
 * three gems from one builder given a colour and a name.
 */
#include "Models.h"
#include "Palette.h"

namespace gen {

std::vector<ModelFile> AllModels()
{
    std::vector<ModelFile> models;
    // Character paths carry no file extension, unlike the other entries.
    models.push_back({"models/DungeonCharacters/character_mage", BuildMage(), false});
    models.push_back({"models/DungeonCharacters/character_knight", BuildKnight(), false});
    models.push_back({"models/DungeonCharacters/character_barbarian", BuildBarbarian(), false});
    models.push_back({"models/DungeonKit/staff_common.gltf.glb", BuildStaff(0)});
    models.push_back({"models/DungeonKit/staff_uncommon.gltf.glb", BuildStaff(1)});
    models.push_back({"models/DungeonKit/staff_rare.gltf.glb", BuildStaff(2)});
    models.push_back({"models/DungeonKit/spellBook.gltf.glb", BuildSpellBook()});
    models.push_back({"models/DungeonKit/arrow.gltf.glb", BuildArrows()});
    models.push_back({"models/DungeonKit/potionLarge_red.gltf.glb", BuildPotion()});
    models.push_back({"models/DungeonKit/wall.gltf.glb", BuildWall()});
    models.push_back({"models/DungeonKit/artifact.gltf.glb", BuildArtifact()});
    models.push_back({"models/DungeonKit/axeDouble_common.gltf.glb", BuildAxe()});
    // Gem colours are written as 0-255 values, scaled to 0-1 and passed through InGameAlbedo; each
    // name argument matches the file's base name.
    models.push_back({"models/Weapons/diamond_teamYellow.gltf.glb", BuildGem(InGameAlbedo(glm::vec3(255, 214, 40) / 255.0f), "diamond_teamYellow")});
    models.push_back({"models/Weapons/diamond_teamBlue.gltf.glb", BuildGem(InGameAlbedo(glm::vec3(40, 220, 255) / 255.0f), "diamond_teamBlue")});
    models.push_back({"models/Weapons/diamond_teamRed.gltf.glb", BuildGem(InGameAlbedo(glm::vec3(255, 44, 32) / 255.0f), "diamond_teamRed")});
    return models;
}

} // namespace gen
