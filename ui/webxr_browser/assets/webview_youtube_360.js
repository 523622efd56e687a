// Lets a 360° video player follow the head poses: the player's view is turned with the pose's
// yaw and pitch through its spherical-properties interface, where the player offers one.
(function () {
  'use strict';
  if (window.__tarnYoutube360) return;
  window.__tarnYoutube360 = true;
  window.addEventListener('tarn-pose', function (event) {
    const pose = event.detail;
    const player = document.getElementById('movie_player');
    if (!player || typeof player.setSphericalProperties !== 'function') return;
    if (typeof pose.alpha !== 'number') return;
    player.setSphericalProperties({ yaw: (360 - pose.alpha) % 360, pitch: pose.beta - 90 });
  });
})();
