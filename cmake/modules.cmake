# The module table: every library of the game, the folders it is built from, the modules it may
# use and the third-party libraries it may reach. CMake builds one object library per line
# (camber_<name>) and tests/layers/include_check.py reads the same lines to check every #include,
# so this table is the only place the layering is written. docs/architecture.md explains it.
#
#   camber_module(<name> DIRS <folder>... [USES <module>...] [LIBS <library>...])
#
# - A file belongs to the module whose folder is the deepest one holding it (engine/render/gl/x.cpp
#   is in render_gl, not render). A folder that is empty or absent gives an empty module.
# - USES names modules listed above this line; a module may include everything those modules
#   may include, so list only the nearest ones.
# - LIBS names libraries from camber_third_party below; only the modules that list a library
#   may include its headers (its reach is not inherited).
#
# Adding a folder is one line here, in layer order; a new dependency is one word in USES.

#                  library     include prefixes (exact header names end in .h)
camber_third_party(rapidjson   HEADERS rapidjson/)
camber_third_party(sqlite3     HEADERS sqlite3.h)
camber_third_party(sdl2        HEADERS SDL.h SDL_ SDL2/)
camber_third_party(opengl      HEADERS GL/ EGL/ KHR/)
camber_third_party(png         HEADERS png.h pngconf.h)
camber_third_party(bullet      HEADERS btBulletDynamicsCommon.h btBulletCollisionCommon.h
                                       BulletCollision/ BulletDynamics/ LinearMath/ bullet/)

# ---- engine: knows nothing above it ------------------------------------------------------------
camber_module(base       DIRS engine/core engine/math engine/json            LIBS rapidjson)
camber_module(prefs      DIRS engine/prefs         USES base                 LIBS sqlite3)
camber_module(input      DIRS engine/input         USES base)
camber_module(audio      DIRS engine/audio         USES base)
camber_module(render     DIRS engine/render        USES base)
camber_module(render_gl  DIRS engine/render/gl     USES render               LIBS opengl)
camber_module(content    DIRS engine/content       USES audio render)
camber_module(physics    DIRS engine/physics       USES content              LIBS bullet)
camber_module(ui         DIRS engine/ui            USES input render)
camber_module(animation  DIRS engine/animation     USES content ui)
camber_module(platform   DIRS engine/platform      USES prefs audio render_gl ui animation
                                                   LIBS sdl2 png)

# ---- packages: use the engine only -------------------------------------------------------------
camber_module(pkg_pool        DIRS packages/pool        USES content)
camber_module(pkg_arrayprefs  DIRS packages/arrayprefs  USES prefs)
camber_module(pkg_adsdk       DIRS packages/adsdk       USES ui)
camber_module(pkg_path        DIRS packages/path        USES render)
camber_module(pkg_vehicle     DIRS packages/vehicle     USES audio physics pkg_path ui)
camber_module(pkg_racekit     DIRS packages/racekit     USES pkg_path)
camber_module(pkg_colorpicker DIRS packages/colorpicker USES ui)

# ---- game: one module per folder, lower folders first ------------------------------------------
camber_module(game_data        DIRS game/data        USES prefs ui)
camber_module(game_ads         DIRS game/ads         USES game_data platform pkg_adsdk pkg_arrayprefs)
camber_module(game_shell       DIRS game/shell       USES game_ads)
camber_module(game_audio       DIRS game/audio       USES content pkg_pool game_data)
camber_module(game_interaction DIRS game/interaction USES game_audio ui physics)
camber_module(game_tuning      DIRS game/tuning      USES game_data game_shell game_interaction
                                                     pkg_vehicle pkg_pool)
camber_module(game_cars        DIRS game/cars        USES game_tuning)
camber_module(game_garage      DIRS game/garage      USES game_data game_audio game_cars pkg_colorpicker)
camber_module(game_race        DIRS game/race        USES game_cars pkg_racekit)
camber_module(game_effects     DIRS game/effects     USES game_cars game_garage game_race)

# ---- the program -------------------------------------------------------------------------------
camber_module(app              DIRS app              USES game_garage game_race game_effects)
