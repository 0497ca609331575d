#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// Where a linked 3D model lives.
enum class ModelPlatform { sketchfab, other, dynamicCollections };

QString toString(ModelPlatform platform);
std::optional<ModelPlatform> modelPlatformFromString(const QString& raw);
// The title shown for a platform ("External viewer").
QString label(ModelPlatform platform);

namespace ModelPlatforms {

// In the order the platforms are offered.
const std::vector<ModelPlatform>& allCases();
// The lower-case web hosts a platform's links must be on; empty for a platform that takes any host.
const std::vector<QString>& hosts(ModelPlatform platform);

} // namespace ModelPlatforms

// Whether a 3D-model link to the address may be attached under the platform: an https address with a
// host, on the platform's own host where it has one.
bool allows(ModelPlatform platform, const QString& address);

} // namespace tessarin
