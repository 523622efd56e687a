// Turns the browser's head poses into deviceorientation events (Euler angles in degrees).
(function () {
  'use strict';
  if (window.__tarnDeviceOrientation) return;
  window.__tarnDeviceOrientation = true;
  window.addEventListener('tarn-pose', function (event) {
    const pose = event.detail;
    if (typeof pose.alpha !== 'number') return;
    window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', {
      alpha: pose.alpha, beta: pose.beta, gamma: pose.gamma, absolute: false,
    }));
  });
})();
