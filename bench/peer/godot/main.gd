# The workload of bench/crowd in Godot 3: a footballer running and weaving, N opponents
# chasing him with the same speeds and turning, trigger contacts through Areas (two
# opponents that meet fall, under the scene's rules; an opponent that meets the footballer
# falls; a coin he runs over goes elsewhere), fallen opponents back in a pool after 4 s,
# 30 coins spinning and bobbing, a 3 x 3 floor that follows him, and a skeletal run
# animation (nine bones) on every footballer, a fall on the fallen ones.
#
# Settings come from the environment: QV_N (opponents at once), QV_RULES (1: opponents
# meet each other, 0: they do not), QV_ANIM (1: animated, 0: not), QV_WARMUP and
# QV_FRAMES (frames). Run headless with --fixed-fps 100000: every frame is one physics
# step (physics_fps is 100000 too) and the game moves by 1/60 s a frame whatever the
# engine's delta, as bench/crowd does. Prints one RESULT line and quits.
extends Spatial

const DT = 1.0 / 60.0
const PLAYER_SPEED = 9.6
const TILE = 36.0
const COINS = 30
const FALL_SECONDS = 4.0
const LAYER_PLAYER = 8
const LAYER_OPPONENT = 9
const LAYER_COIN = 10

var n = 50
var rules = true
var anim = true
var warmup = 480
var frames = 2000

var rng = RandomNumberGenerator.new()
var frame = 0
var up = 0
var score = 0
var pool = []        # opponents lying or waiting, ready for reuse
var opponents = []   # every opponent made
var ring = []
var tiles = []
var coins = []
var times = []
var last_usec = 0
var run_clip
var fall_clip
var player_forward = Vector3(0, 0, 1)
var Opponent = preload("res://opponent.gd")
var Coin = preload("res://coin.gd")

onready var player = $Player
onready var rig = $CameraRig

const BONES = [
	["Hips", -1, Vector3(0, 0.95, 0)], ["Chest", 0, Vector3(0, 0.4, 0)], ["Head", 1, Vector3(0, 0.37, 0)],
	["ArmL", 1, Vector3(-0.3, 0.28, 0)], ["ArmR", 1, Vector3(0.3, 0.28, 0)], ["LegL", 0, Vector3(-0.13, 0, 0)],
	["LegR", 0, Vector3(0.13, 0, 0)], ["ShinL", 5, Vector3(0, -0.45, 0)], ["ShinR", 6, Vector3(0, -0.45, 0)]]

func env_int(name, fallback):
	var v = OS.get_environment(name)
	return int(v) if v != "" else fallback

func _ready():
	Engine.target_fps = 0
	OS.low_processor_usage_mode = false
	Engine.iterations_per_second = 100000
	n = env_int("QV_N", n)
	rules = env_int("QV_RULES", 1) != 0
	anim = env_int("QV_ANIM", 1) != 0
	warmup = env_int("QV_WARMUP", max(480, n + 240))
	frames = env_int("QV_FRAMES", frames)
	rng.seed = 1
	run_clip = make_clip(0.5, true, 38.0, 8)
	fall_clip = make_clip(0.8, false, 80.0, 4)
	for i in range(-1, 13):
		var gap = deg2rad(30.0)
		var a = 0.0 if i < 0 else gap + (2 * PI - 2 * gap) * float(i) / 11.0
		var r = 8.0 + 20.0 * (1.0 + cos(a)) * 0.5
		ring.append(Vector3(r * sin(a), 0, r * cos(a)))
	for i in range(9):
		var t = Spatial.new()
		t.translation = Vector3(-TILE * 1.5 + float(i / 3) * TILE, 0, -TILE * 1.5 + float(i % 3) * TILE)
		$Floor.add_child(t)
		tiles.append(t)
	make_footballer(player, LAYER_PLAYER, 0.5, (1 << LAYER_OPPONENT) | (1 << LAYER_COIN))
	player.get_node("Trigger").connect("area_entered", self, "_on_player_contact")
	if anim:
		player.get_node("AnimationPlayer").play("run")
	for i in range(COINS):
		var c = Spatial.new()
		c.set_script(Coin)
		var area = Area.new()
		area.name = "Trigger"
		area.collision_layer = 1 << LAYER_COIN
		area.collision_mask = 0
		var shape = CollisionShape.new()
		shape.shape = SphereShape.new()
		shape.shape.radius = 0.8 * 1.35
		area.add_child(shape)
		c.add_child(area)
		c.phase = float(i)
		$Coins.add_child(c)
		place_coin(c)
		coins.append(c)
	for i in range(10):
		pool.append(new_opponent())

# A clip of nine bone tracks, each a swing about x with `keys` keys over `length`.
func make_clip(length, loop, swing, keys):
	var a = Animation.new()
	a.length = length
	a.loop = loop
	for b in range(BONES.size()):
		var t = a.add_track(Animation.TYPE_TRANSFORM)
		a.track_set_path(t, "Skeleton:" + BONES[b][0])
		a.track_set_interpolation_type(t, Animation.INTERPOLATION_CUBIC)
		for k in range(keys + 1):
			var ph = 2 * PI * float(k) / float(keys) + float(b)
			var q = Quat(Vector3(1, 0, 0), deg2rad(swing * sin(ph)))
			a.transform_track_insert_key(t, length * float(k) / float(keys), Vector3(0, 0.05 * sin(ph), 0), q, Vector3(1, 1, 1))
	return a

func make_footballer(root, layer, radius, mask):
	var area = Area.new()
	area.name = "Trigger"
	area.collision_layer = 1 << layer
	area.collision_mask = mask
	area.translation = Vector3(0, 0.9, 0)
	var shape = CollisionShape.new()
	shape.shape = SphereShape.new()
	shape.shape.radius = radius
	area.add_child(shape)
	root.add_child(area)
	var skeleton = Skeleton.new()
	skeleton.name = "Skeleton"
	for b in range(BONES.size()):
		skeleton.add_bone(BONES[b][0])
		skeleton.set_bone_parent(b, BONES[b][1])
		skeleton.set_bone_rest(b, Transform(Basis(), BONES[b][2]))
	root.add_child(skeleton)
	var ap = AnimationPlayer.new()
	ap.name = "AnimationPlayer"
	root.add_child(ap)
	ap.root_node = NodePath("..")
	ap.playback_process_mode = AnimationPlayer.ANIMATION_PROCESS_PHYSICS
	# The engine's delta is 1/100000 s; the clips play at game speed, 1/60 s a frame.
	ap.playback_speed = 100000.0 / 60.0
	ap.add_animation("run", run_clip)
	ap.add_animation("fall", fall_clip)

func new_opponent():
	var o = Spatial.new()
	o.set_script(Opponent)
	var mask = (1 << LAYER_PLAYER) | ((1 << LAYER_OPPONENT) if rules else 0)
	make_footballer(o, LAYER_OPPONENT, 0.55, mask)
	o.main = self
	$Opponents.add_child(o)
	o.get_node("Trigger").connect("area_entered", o, "_on_contact")
	o.park()
	opponents.append(o)
	return o

func spawn():
	var o = pool.pop_back() if pool.size() > 0 else new_opponent()
	o.translation = player.translation + ring[rng.randi_range(0, ring.size() - 1)]
	o.come_up(anim)
	up += 1

func fall(o):
	if o.fallen:
		return
	o.fall_down(anim)
	up -= 1

func back_to_pool(o):
	o.park()
	pool.append(o)

func place_coin(c):
	c.rest = player.translation + Vector3(rng.randi_range(-54, 53), 0.9, rng.randi_range(-54, 53))
	c.translation = c.rest

func _on_player_contact(area):
	var who = area.get_parent()
	if who.get_script() == Coin:
		place_coin(who)

# The same turn as the game's: rotate `current` towards `target` by at most `max_angle`
# radians, keeping its length.
static func rotate_towards(current, target, max_angle):
	if target.length() <= 1e-5 or current.length() <= 1e-5:
		return current
	var angle = current.angle_to(target)
	if angle <= max_angle:
		return target.normalized() * current.length()
	var axis = current.cross(target)
	if axis.length_squared() < 1e-12:
		axis = current.cross(Vector3.UP)
	return current.rotated(axis.normalized(), max_angle)

static func look_basis(forward):
	var z = forward.normalized()
	var x = Vector3.UP.cross(z).normalized()
	return Basis(x, z.cross(x), z)

static func steer(node, toward, turn_speed, move_speed, turn_time):
	var forward = node.transform.basis.z
	node.translation += forward * (move_speed * DT)
	var steered = rotate_towards(forward, toward, turn_speed * DT)
	var q = Quat(node.transform.basis.orthonormalized()).slerp(Quat(look_basis(steered)), clamp(DT / turn_time, 0.0, 1.0))
	node.transform.basis = Basis(q)

func _physics_process(_delta):
	var now = OS.get_ticks_usec()
	if frame > warmup:
		times.append(now - last_usec)
	last_usec = now
	frame += 1
	if frame > warmup + frames:
		report()
		return
	# The footballer weaves, the camera and the floor follow.
	var a = 1.1 * sin(2 * PI * float(frame) / 180.0)
	steer(player, Vector3(sin(a), 0, cos(a)), PLAYER_SPEED, PLAYER_SPEED, 0.02)
	player_forward = player.transform.basis.z
	rig.translation = player.translation
	var p = player.translation
	for i in range(9):
		var t = tiles[i].translation
		if t.x <= p.x and p.x <= t.x + TILE and t.z <= p.z and p.z <= t.z + TILE:
			if i != 4:
				var shift = Vector3(float(i / 3 - 1) * TILE, 0, float(i % 3 - 1) * TILE)
				for tile in tiles:
					tile.translation += shift
			break
	if up < n:
		spawn()

func report():
	var sorted = times.duplicate()
	sorted.sort()
	var total = 0
	for t in sorted:
		total += t
	var on_pitch = opponents.size() - pool.size()
	print("RESULT n=%d rules=%d anim=%d frames=%d mean_us=%.2f median_us=%.2f p99_us=%.2f up=%d pitch=%d" % [
		n, 1 if rules else 0, 1 if anim else 0, sorted.size(), float(total) / max(1, sorted.size()),
		sorted[sorted.size() / 2], sorted[int(sorted.size() * 0.99)], up, on_pitch])
	get_tree().quit()
