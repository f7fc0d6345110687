/*
 * Defines job functions with empty bodies, so calling one leaves the caller's list unchanged.
 */
#include "tools/artgen/Common.h"
namespace artgen {
void addObstacleJobs(std::vector<Job>&) {}
void addCreatureJobs(std::vector<Job>&) {}
void addSnowJobs(std::vector<Job>&) {}
void addTitleJobs(std::vector<Job>&) {}
void addIntroJobs(std::vector<Job>&) {}
void addPromoJobs(std::vector<Job>&) {}
}
