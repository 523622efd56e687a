// Runs the npm package `ahrs` over a recorded IMU trace and prints one quaternion per sample.
// usage: node ahrs_reference.js <trace.csv> <Madgwick|Mahony> <period s> <beta|kp> [ki] [--no-mag]
// Trace lines: gx gy gz ax ay az mx my mz (radians per second, any unit, any unit).
'use strict';
const fs = require('fs');
const AHRS = require('ahrs');

const [tracePath, algorithm, periodText, gainText, kiText, ...flags] = process.argv.slice(2);
const period = Number(periodText);
const options = {algorithm, sampleInterval: period * 1000, doInitialisation: false};
if (algorithm === 'Madgwick') {
  options.beta = Number(gainText);
} else {
  options.kp = Number(gainText);
  options.ki = Number(kiText);
}
const useMagnetometer = !flags.includes('--no-mag');
const filter = new AHRS(options);

const out = [];
for (const line of fs.readFileSync(tracePath, 'utf8').split('\n')) {
  if (line.trim() === '') continue;
  const v = line.trim().split(/\s+/).map(Number);
  if (useMagnetometer) {
    filter.update(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], period);
  } else {
    filter.update(v[0], v[1], v[2], v[3], v[4], v[5], undefined, undefined, undefined, period);
  }
  const q = filter.getQuaternion();
  out.push(`${q.w} ${q.x} ${q.y} ${q.z}`);
}
process.stdout.write(out.join('\n') + '\n');
