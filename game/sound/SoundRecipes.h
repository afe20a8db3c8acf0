#pragma once

namespace parapet {

/// Gives the synthesiser the game's sound recipes: the effects "Gunshot", "DeathGunshot", "Blast",
/// "SoldierDeath", "Coin", "Reload", "WinFanfare" and "RocketLaunch", and the loops "DroneEngine",
/// "JetEngine", "FlameRoar" and "BackgroundMusic". Call it once at start-up, before any sound is
/// asked for by name; calling it again changes nothing.
void RegisterGameSounds();

}  // namespace parapet
