#include "feedback/ab_testing.h"

#include <limits>
#include <random>

#include <QSettings>

#include "core/make_shared_helper.h"
#include "feedback/ab_experiment.h"

namespace Feedback {

namespace {

// The key is spelled so in every installation that already stores it.
const QString idKey = QStringLiteral("AB Tesing/id");

constexpr int maxId = std::numeric_limits<int>::max();

int drawId() {
    std::random_device device;
    std::mt19937 engine(device());
    return std::uniform_int_distribution<int>(0, maxId)(engine);
}

}  // namespace

ABTesting* ABTesting::instance() {
    static std::unique_ptr<ABTesting> testing(new MakeSharedHelper<ABTesting>());
    return testing.get();
}

void ABTesting::init(int id) {
    if (id >= 0) {
        instance()->m_id = id;
        return;
    }
    QSettings settings;
    if (settings.contains(idKey)) {
        // A hand-edited number beyond the range is cut to it, so that the group
        // arithmetic never sees a negative number.
        const qulonglong stored = settings.value(idKey, 0u).toULongLong();
        instance()->m_id = int(std::min<qulonglong>(stored, qulonglong(maxId)));
        return;
    }
    instance()->m_id = drawId();
    settings.setValue(idKey, uint(instance()->m_id));
}

void ABTesting::addExperiment(const QString& name, const QStringList& groupNames) {
    instance()->m_experiments[name] = groupNames;
}

void ABTesting::removeExperiment(const QString& name) {
    instance()->m_experiments.erase(name);
}

int ABTesting::group(const QString& experiment) {
    const auto& experiments = instance()->m_experiments;
    const auto found = experiments.find(experiment);
    if (found == experiments.end() || found->second.isEmpty())
        return -1;
    // Equal buckets in list order; the few numbers above the last whole bucket
    // belong to the last group.
    const int count = found->second.size();
    const int bucket = maxId / count;
    return std::min(instance()->m_id / bucket, count - 1);
}

QString ABTesting::groupName(const QString& experiment) {
    const int index = group(experiment);
    if (index < 0)
        return QString();
    return instance()->m_experiments.at(experiment).at(index);
}

QString ABTesting::groupName(ABExperiment* experiment) {
    return groupName(experiment->name());
}

}  // namespace Feedback
